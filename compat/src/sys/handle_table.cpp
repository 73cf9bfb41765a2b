// The handle table and the dispatcher lock.
#include <cstdint>
#include <unordered_map>

#include "kernel_object.h"

namespace compat::sys {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Multiples of 4 as on Windows; starting high keeps them apart from small integers and from
  // INVALID_HANDLE_VALUE.
  std::uintptr_t next = 0x10000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // never destroyed: threads may close handles at exit
  return *table;
}

}  // namespace

std::mutex& DispatcherMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::condition_variable& DispatcherChanged() {
  static std::condition_variable* changed = new std::condition_variable;
  return *changed;
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> removed;  // destroyed outside the table lock
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.objects.end()) return false;
  removed = std::move(found->second);
  table.objects.erase(found);
  return true;
}

}  // namespace compat::sys
