#pragma once
// X resources for the test program's display, as a desktop's session sets them (e.g.
// "Xft.dpi: 192", a font drawn at twice the usual resolution): the toolkit reads them when it
// starts. The display's server forgets them when its last client leaves, so they are held by a
// connection of their own while this object lives.

struct _XDisplay;

namespace guitest {

class XResources {
 public:
  // Sets `resources` (lines of "name: value") on the display of DISPLAY; nothing when null.
  explicit XResources(const char* resources);
  ~XResources();
  XResources(const XResources&) = delete;
  XResources& operator=(const XResources&) = delete;

 private:
  _XDisplay* display = nullptr;
};

}  // namespace guitest
