#include "AtsPoll.h"

#include <cstring>
#include <string>

#include "Cadwin.h"
#include "Kestane/RdbAdmin.h"
#include "Pellix.h"
#include "ReadConf.h"
#include "Wimbrel/Wimbrel.h"
#include "compat/diag.h"
#include "compat/paths.h"
#include "compat/secret_memory.h"

int AtsPoll::Start() {
  bool haveRoot = !compat::KvRoot().empty();
  if (haveRoot) {
    std::string ini = compat::KvPath("cfg\\ats.ini");
    trainBaseId_ = CReadConf::ReadLong("TrainBaseID", "ID", ini.c_str(), "1300");
    std::string dat = compat::KvPath("data\\Ats.dat");
    if (mode_ == kModeRecord) recorder_.Open(dat);
    if (mode_ == kModeReplay && reader_.Open(dat, true)) replay_ = std::make_unique<AtsReplay>(reader_);
  }

  // The account's password is a setting of the workstation, never a constant of the program.
  compat::SecretText password;
  if (!rdb::GetClientPassword("sa", password) || table_.Login("sa", password.c_str()) != 0) {
    kprintf(5, 6, 1, "Call Login Open Fail");
    return 0;
  }
  if (table_.OpenTableByName("ats", 0) != 0) {
    DelMessage(6, "ats_init", __LINE__, "Call OpenTableByName %s", DAC__OPENTABLE, "dcats");
    return 0;
  }
  return 1;
}

void AtsPoll::Pass(CDataWrapperFT& wrapper) {
  if (mode_ == kModeReplay) {
    ReplayPass();
  } else {
    LivePass(wrapper);
  }
}

void AtsPoll::LivePass(CDataWrapperFT& wrapper) {
  int waiting = wrapper.GetAtsTrainNum();
  for (int i = 0; i < waiting; ++i) {
    S_TRAIN item;
    if (!wrapper.GetAtsTrain(&item)) continue;
    char key[24];
    FormatAtsKey(item.index, key);
    // The record is built in a local copy and written back whole under its lock, so that readers
    // never see a train half written.
    AtsTableRecord record;
    void* address = table_.GetRcdByKey(key, &record);
    if (address == nullptr) continue;
    ApplyTrainItem(record, item, trainBaseId_);
    table_.WriteRcd(address, &record);

    UTL_TIMEVAL now;
    UTL_GetTimeOfDay(&now);
    UTL_TM tm{};
    UTL_Time_tToTm(now.tv_sec, &tm);
    TRACE("%02d:%02d:%02d:%03d ", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(now.tv_usec / 1000));
    TRACE("%s\n", record.text);
    if (mode_ == kModeRecord) {
      recorder_.Append(record, static_cast<std::int32_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_usec));
    }
  }
}

void AtsPoll::ReplayPass() {
  if (!replay_) return;
  UTL_TIMEVAL now;
  UTL_GetTimeOfDay(&now);
  replay_->Pass(MsOfDay(now.tv_sec, static_cast<long>(now.tv_usec)),
                [this](const AtsFileRecord& recorded) { ApplyRecorded(recorded); });
}

void AtsPoll::ApplyRecorded(const AtsFileRecord& recorded) {
  // The recorded key ends within its field (the reader makes sure).
  const char* key = reinterpret_cast<const char*>(recorded.record);
  AtsTableRecord record;
  void* address = table_.GetRcdByKey(key, &record);
  if (address == nullptr) return;
  std::memcpy(&record, recorded.record, kAtsRecordedBytes);  // the text field keeps what it held
  table_.WriteRcd(address, &record);
}
