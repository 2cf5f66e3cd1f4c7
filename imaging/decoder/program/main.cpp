// quiltora-image-decoder: decodes image files for Quiltora in processes of its own, so that
// no damaged or hostile file can crash, hang or exhaust the program that asked (or the
// image editor that hosts the plug-in). The loader starts it with its socket as
// descriptor 3 (imaging/decoder/decoder_protocol.h).
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "imaging/decoder/decoder_protocol.h"
#include "imaging/decoder/decoder_server.h"

int main() {
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(kDecoderSocketFd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
    std::fprintf(stderr, "quiltora-image-decoder decodes image files for Quiltora, which starts it.\n");
    return 2;
  }
  // Its workers are ended and reaped; nothing is left to clean up (nor to check for leaks).
  _exit(RunDecoderServer(kDecoderSocketFd));
}
