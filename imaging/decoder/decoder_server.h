// The decoder program's loop (protocol in decoder_protocol.h). It takes requests one at a
// time from the loader's socket and forks a worker for each, so that every file is decoded
// in a fresh copy of a process that has never read a file. The worker:
// - dies with the server (which ends when the loader's end of the socket closes, killing a
//   worker that is still running);
// - may use the processor for the request's seconds, more by the image's share of
//   decode_limits.h once the file has declared its size and again once the image is
//   decoded (processor_limit.h); memory for 512 MB beyond what it had at its start plus
//   64 bytes per pixel of the size the file declares (or of the largest size while the
//   header is read, and where the format cannot tell its size before decoding);
// - writes nothing on the standard outputs (messages about a hostile file are not the
//   host's business) and leaves no core file.
#pragma once

// Runs until the loader closes its end of socketFd, then ends every worker and waits for
// it; returns the exit code.
int RunDecoderServer(int socketFd);
