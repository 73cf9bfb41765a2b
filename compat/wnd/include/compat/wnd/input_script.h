// Input scripts for headless runs: a program started with the environment variable
// COMPAT_INPUT_SCRIPT naming a UTF-8 script file runs it once its message loop first goes idle.
// One step per line, blank lines and lines starting with '#' ignored:
//   move X Y | click X Y | rclick X Y | dblclick X Y | press X Y | release X Y | wheel X Y DELTA
//   key NAME | keydown NAME | keyup NAME        (NAME: RETURN, ESCAPE, F1..F12, A..Z, 0..9, a number)
//   type TEXT                                   (the rest of the line, GBK after the UTF-8 file)
//   answer N [TEXT]                             (queues a modal answer: 1 OK, 2 Cancel, 6 Yes, 7 No;
//                                                TEXT: the name a file dialog takes, GBK after UTF-8)
//   modal set ID TEXT | modal press ID | modal select ID INDEX | modal key ID NAME
//                                               (queues an action on the next modal window: a
//                                                control's text, a button click, a combo item, a
//                                                key pressed on a control; ID 0: the key pressed
//                                                where the focus is, as the modal loop takes it)
//   modal shot MONITOR PATH                     (queues a picture of a monitor taken while the next
//                                                modal run shows: a box, a dialog, a pop-up menu)
//   wait MS                                     (handles messages while MS pass on the message clock)
//   screenshot PATH                             (the screen as PNG, UTF-8 path)
//   quit [CODE]
#pragma once

#include <functional>
#include <string>

namespace compat::input {

// Runs the steps on the calling thread, handling its messages after each, then calling
// afterEachStep (a program's idle work, so that toolbar and menu states follow each step as they
// follow a user's input). False (and the line number and reason in error) for a malformed script,
// checked whole before anything runs.
bool RunScript(const std::string& utf8Text, std::string* error = nullptr,
               const std::function<void()>& afterEachStep = {});
bool RunScriptFile(const char* utf8Path, std::string* error = nullptr,
                   const std::function<void()>& afterEachStep = {});

}  // namespace compat::input
