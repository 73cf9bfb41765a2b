// Link records: the room of the canvas that keeps the power network joined. Both partners of a
// connection keep a record naming the other; no change here leaves a record one-sided.
//
// Offers (CViewWnd, ViewWnd.h "Power-network connections"): the records on both partners
// (AddLinkRecord, RemovePointLinks, InitLinkRecords, GetLinkedObjects), joining line ends to
// devices, bus bars, nodes and lines (LinkPowerLineTo, LinkLineEndTo, InsertLinkNodeAt), breaking a
// link line (LinksBreak.cpp), deleting network objects with the network kept whole
// (LinksDelete.cpp), connected ends following what moved (AdjustLinkedObjects, MoveWithLinks), and
// the train-overview pages' track-edge queries (TrackEdgeQuery.h).
// Every object a change touches is noted first (NoteChange), so the step under way gives it back.
#pragma once

#include "Drafton/TrackEdgeQuery.h"
#include "Drafton/ViewWnd.h"
#include "LinkRecordNames.h"
