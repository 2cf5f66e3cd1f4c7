#pragma once
// The settings file's text conversion: the toolkit's automatic encoding detection, reading a
// UTF-8 file (or one without a byte-order mark) without its damaged lines and with each
// section's lines under its first header. A line is damaged when it is not UTF-8, holds a
// control character (a NUL or other binary bytes), is an entry without "=" or without a name,
// is a group header without its "]", with more than a comment after it or with a ".." above
// the root, or names an entry again in the same section (the last one stays, as the toolkit
// keeps it). Names are compared as the toolkit reads them: escapes resolved, an entry's "!"
// left out, a header's path with its "." and ".." parts resolved. The toolkit's parser would
// stop on such lines, and on a section header that comes again, with an assertion or an error
// box, or read the whole file as Latin-1; left out or moved, they are ignored without a word,
// and the file gets the text read when it is next written.

#include <wx/convauto.h>

class TSettingsFileConv : public wxConvAuto {
 public:
  size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override;
  wxMBConv* Clone() const override { return new TSettingsFileConv(*this); }
};
