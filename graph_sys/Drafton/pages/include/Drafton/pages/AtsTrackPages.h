// The pages "ATS节点" and "ATS边" of the track model of a train overview: a node's id and chain
// distance, and an edge's id, name and segment, with its two nodes shown in chain order. Both
// refuse texts that are not numbers, and the edge page refuses an (edge id, segment number) that
// another edge of the display already has, so that train positions find exactly one edge. A list
// is not written.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "graph/AtsEdge.h"

class CAtsNodeDlg : public CObjectPage {
 public:
  explicit CAtsNodeDlg(CWnd* parent = nullptr);

  BOOL CheckValues() override;
  void ApplyToObject() override;

 protected:
  BOOL OnInitDialog() override;

 private:
  // The record read from the controls; false with the failing field when a text does not read.
  bool ReadRecord(STRUCT_ATSNODEINFO* record, int* failedField);
};

class CAtsEdgeDlg : public CObjectPage {
 public:
  explicit CAtsEdgeDlg(CWnd* parent = nullptr);

  BOOL CheckValues() override;
  void ApplyToObject() override;

  // Computed when the page opens: the length between the two nodes' chain distances, and the
  // direction (1 from the first connection's node to the second's, 2 the other way, 0 before).
  float m_fLength = 0;
  int m_nDirection = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnNodeTest();
  afx_msg void OnSegmentCheck();
  DECLARE_MESSAGE_MAP()

 private:
  // The record built from the controls over the edge's own; false (with the failing field) when a
  // text does not read.
  bool BuildRecord(STRUCT_ATSEDGEINFO* record, int* failedField, const char** message);
};
