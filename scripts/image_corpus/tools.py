"""The writers' command names. ImageMagick is called by its own name: the plain `convert` on
PATH may be another program. GraphicsMagick, libvips and ffmpeg quiet and without dates."""
IM = "convert-im6.q16"
GM = "gm convert"
VIPS = "vips"
FFMPEG = "ffmpeg -v error -nostdin -y -bitexact"
PYTHON = "/usr/bin/python3"
# ffmpeg's options for one picture written to one file by the image muxer.
IMAGE = "-frames:v 1 -update 1 -f image2"
