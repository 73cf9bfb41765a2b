/*
 * Keeps a process-wide table of runtime class descriptors and answers questions about class
 * ancestry. A RuntimeClassRegistration enters its descriptor in the registry when constructed and
 * takes it out when destroyed, and CRuntimeClass::FromName searches that table under the same
 * mutex. Kind checks need no table: IsKindOf and DynamicDowncast follow the base class pointers
 * from the object's own descriptor.
 */
#include "compat/runtime_class.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Classes by name, in registration order within a name. Kept in this shared library so that
// every library and plug-in of the process shares it; never destroyed, so registrations that
// end during process exit still find it.
class RuntimeClassRegistry {
 public:
  static RuntimeClassRegistry& Instance() {
    static RuntimeClassRegistry* registry = new RuntimeClassRegistry;
    return *registry;
  }

  void Add(CRuntimeClass* runtimeClass) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The name is copied into the key, and a name already present gains a second entry rather than
    // replacing the first.
    m_classes.emplace(runtimeClass->m_lpszClassName, runtimeClass);
  }

  void Remove(CRuntimeClass* runtimeClass) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looks for the pointer among the entries of its name, so a namesake registered by another
    // library stays. The descriptor's name must still be readable and unchanged here.
    auto range = m_classes.equal_range(runtimeClass->m_lpszClassName);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == runtimeClass) {
        m_classes.erase(it);
        return;
      }
    }
  }

  CRuntimeClass* Find(const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
  }

 private:
  std::mutex m_mutex;
  std::multimap<std::string, CRuntimeClass*> m_classes;
};

}  // namespace

// With no create function and no base class, CreateObject gives null for it and the walk in
// IsDerivedFrom ends here.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const compat::RuntimeClassRegistration compatRegistrationCObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

void CObject::Dump(CDumpContext& /*context*/) const {}

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) {
    TRACE("CRuntimeClass::CreateObject: class %s is not dynamically creatable\n", m_lpszClassName);
    return nullptr;
  }
  return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  if (baseClass == nullptr) return FALSE;
  // Descriptors are compared by address, not by name, and the walk starts at this class, so a
  // class counts as derived from itself.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == baseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (className == nullptr) return nullptr;
  return RuntimeClassRegistry::Instance().Find(className);
}

namespace compat {

RuntimeClassRegistration::RuntimeClassRegistration(CRuntimeClass* runtimeClass) : m_class(runtimeClass) {
  RuntimeClassRegistry::Instance().Add(m_class);
}

RuntimeClassRegistration::~RuntimeClassRegistration() { RuntimeClassRegistry::Instance().Remove(m_class); }

// A null object or a null class gives null, the latter because IsDerivedFrom answers FALSE for it.
CObject* DynamicDowncast(const CRuntimeClass* runtimeClass, CObject* object) {
  return object != nullptr && object->IsKindOf(runtimeClass) ? object : nullptr;
}

const CObject* DynamicDowncast(const CRuntimeClass* runtimeClass, const CObject* object) {
  return object != nullptr && object->IsKindOf(runtimeClass) ? object : nullptr;
}

}  // namespace compat
