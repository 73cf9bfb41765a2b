#include "shell/WardeckDoc.h"

IMPLEMENT_DYNCREATE(CWardeckDoc, CDocument)

BEGIN_MESSAGE_MAP(CWardeckDoc, CDocument)
END_MESSAGE_MAP()

CWardeckDoc::CWardeckDoc() = default;
CWardeckDoc::~CWardeckDoc() = default;

BOOL CWardeckDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// The document holds nothing, so there is nothing to store or read.
void CWardeckDoc::Serialize(CArchive& ar) { (void)ar.IsStoring(); }
