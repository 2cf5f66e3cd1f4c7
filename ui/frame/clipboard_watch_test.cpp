#include "ui/frame/clipboard_watch.h"

#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "ui/test_support/clipboard_owner.h"
#include "ui/test_support/gui_test.h"

namespace {

using guitest::ClipboardOwner;
using Answers = ClipboardOwner::Answers;

// How many times the owner has been asked for its formats by now: a question of the test's own
// follows every request this program has sent (one connection to the display keeps its
// requests in order), and once the owner has it, it has them all.
int FormatQuestionsSoFar(ClipboardOwner& owner) {
  const int markers = owner.Asked("QUILTORA_MARKER");
  gtk_clipboard_request_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), gdk_atom_intern("QUILTORA_MARKER", FALSE),
                                 [](GtkClipboard*, GtkSelectionData*, gpointer) {}, nullptr);
  EXPECT_TRUE(guitest::WaitUntil([&] { return owner.Asked("QUILTORA_MARKER") > markers; }, 10000));
  return owner.Asked("TARGETS");
}

// Whatever owns the clipboard and however it answers, a new owner is asked for its formats,
// and a menu's hundred checks never wait and ask nothing: the answer shows once it has come.
TEST(ClipboardWatch, EachOwnerIsAskedOnceAndChecksNeverWait) {
  struct Case {
    const char* what;
    Answers answers;
    int lateMs;
    bool offers;
  };
  const Case cases[] = {{"answers at once", Answers::kAtOnce, 0, true},
                        {"answers after 1.5 s", Answers::kLate, 1500, true},
                        {"never answers", Answers::kNever, 0, false}};
  WatchClipboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipboardOwner owner(c.answers, {}, c.lateMs);
    ASSERT_TRUE(owner.Owns());
    ASSERT_TRUE(guitest::WaitUntil([&] { return owner.Asked("TARGETS") > 0; }, 10000));
    const int asked = FormatQuestionsSoFar(owner);
    const double processor = guitest::ProcessorSeconds();
    const wxLongLong start = wxGetLocalTimeMillis();
    bool offered = false;
    for (int check = 0; check < 100; ++check) offered = ClipboardOffersBitmap() || offered;
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 1000);
    EXPECT_LT(guitest::ProcessorSeconds() - processor, 0.5);
    if (c.answers == Answers::kNever) {
      EXPECT_FALSE(offered);
    }
    EXPECT_EQ(guitest::WaitUntil([] { return ClipboardOffersBitmap(); }, c.offers ? 10000 : 0), c.offers);
    EXPECT_EQ(FormatQuestionsSoFar(owner), asked);
  }
}

// An owner's answer that comes after another owner took the clipboard is not taken for the
// new one's: the silent owner's late "bitmap" stays unheard after this program took the
// clipboard with text.
TEST(ClipboardWatch, ALateAnswerForAnEarlierOwnerIsDropped) {
  WatchClipboard();
  ClipboardOwner late(Answers::kLate, {}, 1500);
  ASSERT_TRUE(late.Owns());
  ASSERT_TRUE(guitest::WaitUntil([&] { return late.Asked("TARGETS") > 0; }, 10000));
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("text"));
  wxTheClipboard->Close();
  ASSERT_TRUE(guitest::WaitUntil([&] { return late.Answered("TARGETS") == late.Asked("TARGETS"); }, 10000));
  // The answer is with the display: a round trip brings it here, the pump handles it.
  gdk_display_sync(gdk_display_get_default());
  guitest::Pump(100);
  EXPECT_FALSE(ClipboardOffersBitmap());
}

// This program's own copies are seen as any other owner's.
TEST(ClipboardWatch, FollowsThisProgramsOwnCopies) {
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(8, 8, 24)));
  wxTheClipboard->Close();
  EXPECT_TRUE(guitest::WaitUntil([] { return ClipboardOffersBitmap(); }, 10000));
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("text"));
  wxTheClipboard->Close();
  EXPECT_TRUE(guitest::WaitUntil([] { return !ClipboardOffersBitmap(); }, 10000));
}

}  // namespace
