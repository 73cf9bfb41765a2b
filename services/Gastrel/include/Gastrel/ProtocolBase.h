// CProtocolBase: the front end's protocol interface, implemented by every protocol plug-in.
// A plug-in is a shared object that exports
//   extern "C" CProtocolBase* CreateProtocol();
// The front end owns the object it returns and deletes it through the virtual destructor,
// before it unloads the plug-in. The front end calls the operations of one object from one
// thread only.
#pragma once

#include "Gastrel/FrontEndInterfaces.h"

class CProtocolBase {
 public:
  virtual ~CProtocolBase() = default;
  // One receive pass over the channel's received bytes.
  virtual int RecvProc() = 0;
  // One send pass (for protocols that poll).
  virtual int SendProc() = 0;
  // A link event (kLinkEventConnected, kLinkEventDropped).
  virtual int OnLinkEvent(int event) {
    (void)event;
    return 0;
  }
  // Called once before the first RecvProc with the front end's interfaces.
  virtual void Init(const ProtocolInterfaces* table) = 0;
  virtual int Reserved5() { return 0; }
  virtual void Reserved6(int a, int b) {
    (void)a;
    (void)b;
  }
};

extern "C" {
typedef CProtocolBase* (*CreateProtocolFunction)();
}
constexpr const char kCreateProtocolSymbol[] = "CreateProtocol";
