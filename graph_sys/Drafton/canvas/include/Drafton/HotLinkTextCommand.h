// The target and note texts of hot links before and after a replacement, as one undo step. A link
// is found again by the object it is attached to and its type, which a replacement never changes;
// hot links are not part of an object's image, so a replacing step carries this beside the objects'.
#pragma once

#include <string>
#include <vector>

#include "Drafton/URCommand.h"

class CHotLink;
class CViewWnd;

class CURHotLinkTextCommand : public CURCommand {
 public:
  struct Entry {
    short featureType = 0;
    unsigned objectId = 0;
    unsigned char type = 0;
    std::string target[2], note[2];  // [0] before, [1] after

    // The link's texts as they stand, on both sides.
    static Entry Of(CHotLink* link);
    // The link's texts as they stand now become the after side.
    void TakeAfter(CHotLink* link);
    bool Changed() const { return target[0] != target[1] || note[0] != note[1]; }
  };

  CURHotLinkTextCommand(CViewWnd* canvas, std::vector<Entry> entries, const char* name = "替换");
  int Undo() override { return Apply(0); }
  int Redo() override { return Apply(1); }

 private:
  int Apply(int side);
  CViewWnd* m_pCanvas;
  std::vector<Entry> m_Entries;
};
