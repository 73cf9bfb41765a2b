// Hot-link texts before and after a replacement.
#include "Drafton/HotLinkTextCommand.h"

#include <utility>

#include "HistoryRoom.h"
#include "compat/gbk.h"
#include "graph/HotLink.h"
#include "graph/VGGraph.h"

// Keeps the target and note texts of hot links in pairs, index 0 before the replacement and 1
// after it. Of fills both sides alike, TakeAfter renews side 1 once the link has changed, and
// Apply writes the chosen side back.
CURHotLinkTextCommand::Entry CURHotLinkTextCommand::Entry::Of(CHotLink* link) {
  Entry entry;
  entry.featureType = link->GetFeatureID();
  entry.objectId = link->GetObjectID();
  entry.type = link->LinkType();
  entry.target[0] = entry.target[1] = gbk::FieldText(link->LinkString(), HOTLINK_TEXT_SIZE);
  entry.note[0] = entry.note[1] = gbk::FieldText(link->LinkNote(), HOTLINK_TEXT_SIZE);
  return entry;
}

void CURHotLinkTextCommand::Entry::TakeAfter(CHotLink* link) {
  target[1] = gbk::FieldText(link->LinkString(), HOTLINK_TEXT_SIZE);
  note[1] = gbk::FieldText(link->LinkNote(), HOTLINK_TEXT_SIZE);
}

CURHotLinkTextCommand::CURHotLinkTextCommand(CViewWnd* canvas, std::vector<Entry> entries, const char* name)
    : CURCommand(1, name), m_pCanvas(canvas), m_Entries(std::move(entries)) {}

int CURHotLinkTextCommand::Apply(int side) {
  CVGGraph* graph = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!graph) return 0;
  // Links are looked up by their key on every run, not held by pointer, so one that has since gone
  // is skipped and the others are still written.
  for (Entry& e : m_Entries) {
    CHotLink* link = graph->GetOneHotLink(e.featureType, e.objectId, e.type);
    if (!link) continue;
    link->SetLinkString(e.target[side].c_str());
    link->SetLinkNote(e.note[side].c_str());
  }
  return 1;
}
