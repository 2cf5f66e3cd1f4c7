#include "ui/frame/clipboard_image.h"

#include <cstdint>
#include <vector>

#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "imaging/bitmap3.h"
#include "imaging/image_types.h"

namespace {

// The clipboard's bitmap format: a PNG's bytes (the toolkit's bitmap format on this platform).
constexpr const char* kBitmapFormat = "image/png";
const GtkTargetEntry kBitmapTarget = {const_cast<gchar*>(kBitmapFormat), 0, 0};

// The paste under way. Answers carry its number; one that comes after the paste has given up
// finds another number or none and is dropped.
struct TClipboardRequest {
  unsigned number = 0;
  bool ownerAnswered = false;  // to any question: the owner is alive
  bool replied = false;        // to the bitmap question
  bool hasBitmap = false;
  std::vector<uint8_t> bytes;
};

TClipboardRequest* request = nullptr;
unsigned lastRequestNumber = 0;

TClipboardRequest* RequestNumbered(gpointer number) {
  return request != nullptr && request->number == GPOINTER_TO_UINT(number) ? request : nullptr;
}

void OnFormatsAnswered(GtkClipboard*, GtkSelectionData*, gpointer number) {
  if (TClipboardRequest* asked = RequestNumbered(number)) asked->ownerAnswered = true;
}

void OnBitmap(GtkClipboard*, GtkSelectionData* data, gpointer number) {
  TClipboardRequest* asked = RequestNumbered(number);
  if (asked == nullptr) return;
  asked->ownerAnswered = asked->replied = true;
  // A negative length: refused (or the toolkit gave up on a silent owner). Zero bytes are an
  // answer, and an empty image.
  const gint length = gtk_selection_data_get_length(data);
  if (length < 0) return;
  asked->hasBitmap = true;
  const guchar* bytes = gtk_selection_data_get_data(data);
  asked->bytes.assign(bytes, bytes + length);
}

// While it lives, the user's input (keys, buttons, the wheel, touches, a window's close box)
// waits in a queue of its own, so that no command runs in the middle of the paste, and all
// other events (paints, the clipboard, timers) are handled; then the input goes back to the
// toolkit's queue, in order, and is handled after the paste as if it had just come.
class TUserInputHeldBack {
 public:
  TUserInputHeldBack() { Hold(); }
  ~TUserInputHeldBack() {
    // GTK's own handler, as GTK itself installs it.
    gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(reinterpret_cast<void (*)()>(gtk_main_do_event)), nullptr,
                          nullptr);
    for (GdkEvent* event : held) {
      gdk_display_put_event(gdk_window_get_display(event->any.window), event);
      gdk_event_free(event);
    }
  }
  TUserInputHeldBack(const TUserInputHeldBack&) = delete;
  TUserInputHeldBack& operator=(const TUserInputHeldBack&) = delete;

  // (Again:) a handler run meanwhile may have yielded, which puts the toolkit's own back.
  void Hold() { gdk_event_handler_set(&Sort, this, nullptr); }

 private:
  static bool IsUserInput(GdkEventType type) {
    switch (type) {
      case GDK_KEY_PRESS:
      case GDK_KEY_RELEASE:
      case GDK_BUTTON_PRESS:
      case GDK_2BUTTON_PRESS:
      case GDK_3BUTTON_PRESS:
      case GDK_BUTTON_RELEASE:
      case GDK_SCROLL:
      case GDK_TOUCH_BEGIN:
      case GDK_TOUCH_UPDATE:
      case GDK_TOUCH_END:
      case GDK_TOUCH_CANCEL:
      case GDK_DELETE:
        return true;
      default:
        return false;
    }
  }

  static void Sort(GdkEvent* event, gpointer self) {
    if (IsUserInput(event->type) && event->any.window != nullptr)
      static_cast<TUserInputHeldBack*>(self)->held.push_back(gdk_event_copy(event));
    else
      gtk_main_do_event(event);
  }

  std::vector<GdkEvent*> held;
};

// Runs the toolkit's events until the owner has replied, or until kOwnerAnswerMs have passed
// without a word from it. The loop sleeps between events; the windows repaint meanwhile, with
// a busy cursor, and the user's input waits for the paste's end.
void WaitForReply(const TClipboardRequest& asked) {
  wxEventLoopGuarantor loop;
  wxBusyCursor busy;
  TUserInputHeldBack input;
  const wxLongLong giveUp = wxGetLocalTimeMillis() + kOwnerAnswerMs;
  while (!asked.replied) {
    const long left = (giveUp - wxGetLocalTimeMillis()).ToLong();
    if (!asked.ownerAnswered && left <= 0) return;
    input.Hold();
    wxEventLoopBase::GetActive()->DispatchTimeout(asked.ownerAnswered ? kOwnerAnswerMs : left);
  }
}

// The clipboard's bitmap bytes; false when no bitmap came (none offered, refused, no answer in
// time, or a paste is already waiting). The owner is asked for its formats first and then for
// the bitmap: its answer to either shows it alive, and then its bitmap may take as long as it
// keeps sending (the toolkit gives up after 30 s without a word).
bool FetchClipboardBitmap(std::vector<uint8_t>& bytes) {
  if (request != nullptr) return false;
  TClipboardRequest asked;
  asked.number = ++lastRequestNumber;
  request = &asked;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  const gpointer number = GUINT_TO_POINTER(asked.number);
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string("TARGETS"), OnFormatsAnswered, number);
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string(kBitmapFormat), OnBitmap, number);
  // A bitmap this program holds comes at once.
  if (!asked.replied) WaitForReply(asked);
  request = nullptr;
  bytes = std::move(asked.bytes);
  return asked.hasBitmap;
}

// The PNG bytes this program offers on the clipboard, while it does: the toolkit lets them go
// (OnBitmapLetGo) when another program takes the clipboard or this one puts new ones there.
std::vector<uint8_t>* heldBitmap = nullptr;

void OnBitmapWanted(GtkClipboard*, GtkSelectionData* data, guint, gpointer png) {
  const auto* bytes = static_cast<const std::vector<uint8_t>*>(png);
  gtk_selection_data_set(data, gdk_atom_intern_static_string(kBitmapFormat), 8, bytes->data(), gint(bytes->size()));
}

void OnBitmapLetGo(GtkClipboard*, gpointer png) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png);
  if (heldBitmap == bytes) heldBitmap = nullptr;
  delete bytes;
}

}  // namespace

bool ReadClipboardImage(TBitmap3U8& image, int& loadResult) {
  loadResult = 0;
  std::vector<uint8_t> bytes;
  if (!FetchClipboardBitmap(bytes)) return false;
  // An owner that offers a bitmap and hands over no byte of it gave an incomplete one.
  loadResult = bytes.empty() ? kLoadDamaged : image.LoadFromMemory(bytes.data(), bytes.size(), 0, nullptr);
  return loadResult == 0;
}

bool PutClipboardImage(const wxImage& image) {
  wxMemoryOutputStream encoded;
  if (!image.IsOk() || !image.SaveFile(encoded, wxBITMAP_TYPE_PNG)) return false;
  const auto* start = static_cast<const uint8_t*>(encoded.GetOutputStreamBuffer()->GetBufferStart());
  auto* png = new std::vector<uint8_t>(start, start + encoded.GetLength());
  // Offered through the toolkit's own clipboard object, which knows when another program takes
  // the clipboard; the toolkit answers the standard formats (TARGETS, TIMESTAMP, MULTIPLE).
  if (!gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &kBitmapTarget, 1, OnBitmapWanted,
                                   OnBitmapLetGo, png)) {
    delete png;
    return false;
  }
  heldBitmap = png;
  return true;
}

void HandClipboardImageToManager() {
  if (heldBitmap == nullptr) return;
  // Only the bitmap: the manager fetches it while the toolkit waits for its word.
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_can_store(clipboard, &kBitmapTarget, 1);
  gtk_clipboard_store(clipboard);
}
