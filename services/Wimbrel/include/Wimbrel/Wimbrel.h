// Wimbrel: the acquisition front end's shared data buffers.
//
// CDataWrapperFT is the front end's train buffer as every process of one KVROOT sees it: the
// front end creates it and puts the train items that its protocol plug-ins hand on; readers
// (the train-position interface process) take them. The buffer is a ring in a named shared
// mapping of the installation's folder of named objects, which only the system's user can enter,
// under a name derived from KVROOT, so that trees under different roots never meet.
// When the ring is full, the oldest waiting item is dropped (see Wimbrel/TrainRing.h).
//
// Beside it the front end keeps the set-point buffer: values that operators write to virtual
// status points ("digital_vp"), addressed by RTU and point number, which the command service puts
// (PutAYx) when it carries such a write out and the front end takes and writes.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Wimbrel/TrainItem.h"
#include "Wimbrel/TrainRing.h"
#include "compat/wintypes.h"

class AFX_EXT_CLASS CDataWrapperFT {
 public:
  // This process's wrapper: the one the front end created here, or else the front end's buffer
  // opened on first use. Null while the front end has none; a later call tries again. A buffer
  // whose front end has ended is let go once nothing waits in it (the last items put before the
  // end are still taken), so a restarted front end is found again.
  static CDataWrapperFT* Instance();

  // For the front end: creates the buffer of this KVROOT anew (replacing one left by an earlier
  // run) and makes it this process's wrapper. Null when either mapping, the trains' or the set
  // points', cannot be created (the reason is traced): the front end must not run without them.
  static CDataWrapperFT* CreateInstance(UINT capacity = wimbrel::TrainRing::kDefaultCapacity);
  // Lets go of this process's wrapper; the front end's buffer is then marked ended and its name
  // removed. Wrappers returned before must not be used afterwards.
  static void ReleaseInstance();

  // The shared-mapping name (a file name in the folder of named objects) of the train buffer for
  // a KVROOT (GBK text, may be empty), and of its set-point buffer.
  static std::string MappingNameFor(const std::string& kvRoot);
  static std::string SetPointMappingNameFor(const std::string& kvRoot);

  // How many train items wait.
  int GetAtsTrainNum();
  // Takes the next item into *train; non-zero when it filled one.
  int GetAtsTrain(S_TRAIN* train);
  // Front end: appends an item (dropping the oldest waiting one when the buffer is full).
  void PutAtsTrain(const S_TRAIN& train);
  // Items dropped by overflow since the buffer was created.
  ULONGLONG GetDroppedCount();
  // For whoever acts for a front end that died without ending its buffer: marks the buffer ended,
  // as the front end's own end does, so that readers let go of it once they have taken what waits.
  void MarkEnded();

  // Hands a virtual status point's value to the front end. Non-zero when it was put; 0 when the
  // front end has no set-point buffer.
  int PutAYx(WORD rtu, WORD point, BYTE value);
  // Front end: takes the next set point; non-zero when it filled the three values.
  int GetAYx(WORD* rtu, WORD* point, BYTE* value);

 private:
  CDataWrapperFT(std::unique_ptr<wimbrel::TrainRing> ring, std::unique_ptr<wimbrel::TrainRing> setPoints);
  wimbrel::TrainRing* SetPoints();

  std::unique_ptr<wimbrel::TrainRing> ring_;
  std::mutex setPointLock_;
  std::unique_ptr<wimbrel::TrainRing> setPoints_;
};

// The front end's raw-data buffer handle that a process holds for its whole life. It opens
// nothing: a process that holds one without using it costs nothing.
class AFX_EXT_CLASS CRawData {
 public:
  CRawData() = default;
  ~CRawData() = default;
  CRawData(const CRawData&) = delete;
  CRawData& operator=(const CRawData&) = delete;
};
