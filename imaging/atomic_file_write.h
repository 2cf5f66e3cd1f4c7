// Replacing a file in one step, for every file the program saves (textures, maps,
// benchmark output): a reader or a crash sees either the old file or the new one,
// never a part.
#pragma once

#include <cstddef>

// Writes byteCount bytes to a new temporary file in the target's folder, checks every
// write, the flush to disk and the close, then renames the temporary over the target.
// A symbolic link is followed, so the file it names is replaced and the link stays;
// a target that exists but is not a regular file (a device, a folder) is refused, and so
// is one the process may not write (EACCES, EROFS), as opening it would be. A new file
// gets the usual permissions (0666 less the umask); a replaced one keeps its own, and its
// owner and group as far as the process may set them. On any failure the temporary is
// removed, the target is left as it was, errno tells why and the result is false. The
// path is UTF-8.
bool WriteFileAtomically(const char* utf8Path, const void* data, size_t byteCount);
