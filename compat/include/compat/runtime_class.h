// CObject and run-time class information: each class declared with DECLARE_DYNAMIC (or
// DYNCREATE / SERIAL) has one CRuntimeClass record naming it and its base class, so code can ask
// IsKindOf, create objects by class, and find a class by its name. Records register themselves
// in one process-wide registry kept in compat, so classes of every shared library and plug-in
// loaded into the process can be found by name; a plug-in's classes leave it when it unloads.
#pragma once

#include "compat/diag.h"
#include "compat/wintypes.h"

class CObject;
class CDumpContext;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that are not serialisable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of this class, or null when the class cannot be created dynamically.
  CObject* CreateObject() const;
  // True when this class is baseClass or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
  // The registered class of that name, or null.
  static CRuntimeClass* FromName(LPCSTR className);
};

class CObject {
 public:
  virtual ~CObject() = default;

  static CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

  // Diagnostic hooks kept for the classes that override them; they check and print nothing here.
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext& context) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

namespace compat {

// Enters a class into the process-wide registry for as long as it lives (one per IMPLEMENT_ macro).
class RuntimeClassRegistration {
 public:
  explicit RuntimeClassRegistration(CRuntimeClass* runtimeClass);
  ~RuntimeClassRegistration();
  RuntimeClassRegistration(const RuntimeClassRegistration&) = delete;
  RuntimeClassRegistration& operator=(const RuntimeClassRegistration&) = delete;

 private:
  CRuntimeClass* m_class;
};

// object when it is of runtimeClass (or derived from it), else null.
CObject* DynamicDowncast(const CRuntimeClass* runtimeClass, CObject* object);
const CObject* DynamicDowncast(const CRuntimeClass* runtimeClass, const CObject* object);

}  // namespace compat

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)       \
 public:                                  \
  static CRuntimeClass class##class_name; \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// Serialisation archives are not part of this layer: a serial class is a creatable class.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define COMPAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                        \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), schema, \
                                                 create, RUNTIME_CLASS(base_class_name)};                  \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }                  \
  static const compat::RuntimeClassRegistration compatRegistration##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  COMPAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                     \
  CObject* class_name::CreateObject() { return new class_name; }            \
  COMPAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)             \
  CObject* class_name::CreateObject() { return new class_name; }         \
  COMPAT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, static_cast<UINT>(schema), class_name::CreateObject)

// Checked in diagnostic builds, like the original: the object must be of that class.
#define STATIC_DOWNCAST(class_name, object)                                                         \
  (ASSERT((object) == nullptr || (object)->IsKindOf(RUNTIME_CLASS(class_name))),                    \
   static_cast<class_name*>(object))

#define DYNAMIC_DOWNCAST(class_name, object) \
  static_cast<class_name*>(compat::DynamicDowncast(RUNTIME_CLASS(class_name), object))
