// CWardeckDoc: the empty document of each monitor's child frame; it holds and stores nothing.
#pragma once

#include "afxframe.h"

class CWardeckDoc : public CDocument {
  DECLARE_DYNCREATE(CWardeckDoc)

 public:
  CWardeckDoc();
  ~CWardeckDoc() override;

  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;

 protected:
  DECLARE_MESSAGE_MAP()
};
