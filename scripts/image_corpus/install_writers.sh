#!/usr/bin/env bash
# Installs the programs that write the image corpus, from Debian's packages (quick when present).
set -euo pipefail
exec bash "$(dirname "$0")/../install-deps.sh" imagemagick graphicsmagick libtiff-tools libjpeg-turbo-progs netpbm \
  python3-pil python3-numpy python3-opencv libvips-tools libopenjp2-tools grokj2k-tools webp openexr ffmpeg optipng pngcrush
