// The display library's functions, one lua_CFunction each, grouped by the file that holds them.
#pragma once

#include <string>

extern "C" {
#include <lua.h>
}

class CGWnd;

namespace wardeck::script {

// Object and layer functions (ScriptLibObjects.cpp).
int L_getmetacolor(lua_State* L);
int L_setmetacolor(lua_State* L);
int L_setframecolor(lua_State* L);
int L_getfreshflag(lua_State* L);
int L_setfreshflag(lua_State* L);
int L_getsymbolstatus(lua_State* L);
int L_setsymbolstatus(lua_State* L);
int L_moveobj(lua_State* L);
int L_moveobjto(lua_State* L);
int L_setobjcolor(lua_State* L);
int L_changeobjsize(lua_State* L);
int L_changeobjratio(lua_State* L);
int L_changeobjangle(lua_State* L);
int L_getobjvisible(lua_State* L);
int L_setobjvisible(lua_State* L);
int L_setgifrun(lua_State* L);
int L_setobjtext(lua_State* L);
int L_setobjflash(lua_State* L);
int L_enableobj(lua_State* L);
int L_setbtnsel(lua_State* L);
int L_setbtncolor(lua_State* L);
int L_setbarcolor(lua_State* L);
int L_getlayervisible(lua_State* L);
int L_setlayervisible(lua_State* L);

// Window and view functions (ScriptLibViews.cpp).
int L_openwnd(lua_State* L);
int L_openwnds(lua_State* L);
int L_closewnd(lua_State* L);
int L_setwndbkcolor(lua_State* L);
int L_getgwndvisible(lua_State* L);
int L_setgwndvisible(lua_State* L);
int L_graphprenext(lua_State* L);
int L_getgroupcode(lua_State* L);
int L_setgroupcode(lua_State* L);
int L_setwndanalogf(lua_State* L);
int L_getscreenno(lua_State* L);
int L_setseltrainno(lua_State* L);
int L_setplugpara(lua_State* L);

// Data, variables, time and log (ScriptLibData.cpp).
int L_getdval(lua_State* L);
int L_setdval(lua_State* L);
int L_getaval(lua_State* L);
int L_setaval(lua_State* L);
int L_getavaland(lua_State* L);
int L_getavalor(lua_State* L);
int L_setvdval(lua_State* L);
int L_getplatformval(lua_State* L);
int L_setvdataint(lua_State* L);
int L_getvdataint(lua_State* L);
int L_setvdatastr(lua_State* L);
int L_getvdatastr(lua_State* L);
int L_getcurtime(lua_State* L);
int L_getdifftime(lua_State* L);
int L_pause(lua_State* L);
int L_sleep(lua_State* L);
int L_printlog(lua_State* L);
int L_getaojname(lua_State* L);

// Control commands (ScriptLibCommands.cpp).
int L_yk(lua_State* L);
int L_yt(lua_State* L);
int L_yk2(lua_State* L);
int L_yt2(lua_State* L);
int L_yk0(lua_State* L);
int L_yt0(lua_State* L);
int L_setdval0(lua_State* L);
int L_setaval0(lua_State* L);
int L_trainctrl(lua_State* L);
int L_modectrl(lua_State* L);
int L_getctrlresult(lua_State* L);

// Station services (ScriptLibServices.cpp).
int L_cctv(lua_State* L);
int L_pa(lua_State* L);
int L_pis(lua_State* L);
int L_screen(lua_State* L);
int L_cctvptzbyhk(lua_State* L);
int L_cctvpresetbyhk(lua_State* L);
int L_cctvmpresethk(lua_State* L);
int L_cctvgotodevice(lua_State* L);

// Shared by the data and command functions: whether a script may write a real-time value. A
// script run for an operator action needs that operator's privilege and area (code, kind, right
// letter); display logic run by the runtime itself may write, and each such write is logged with
// "no operator" as its author.
bool WriteAllowed(lua_State* L, const char* function, const char* code, int kind, const char* right);
// A write the front end receives (a set point) is a plant command wherever it comes from: it
// needs an operator action, "operator" and the point's area for right "C", like a remote control;
// refused otherwise (logged; the library's tips for an operator). It goes through the command
// service, which carries it out after its interlock is run again. True when it was accepted.
bool SendPlantWrite(lua_State* L, const char* function, const char* table, const char* code, float value);
// The value of a record's column from the host's reader (0 without a reader or a name).
float RealtimeValue(const char* table, const char* code, const char* column);
// Queues a write that stays in the real-time database through the host's writer. A write the
// front end would receive (CRdbWriter::ReachesFrontEnd) is a plant command and goes only through
// the operator-command gate (SendPlantWrite): here it is refused and logged.
void PutValue(const char* table, const char* code, const char* column, float value);

}  // namespace wardeck::script
