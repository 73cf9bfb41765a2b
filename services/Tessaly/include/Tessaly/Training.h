// Tessaly: training runs of a workstation. The runtime binds these entries by name.
//
// Lesson starts a run, End ends it; IsStart is non-zero in between. While a run is going, Login
// records the workstation's logged-in user as a trainee and Logout records that user leaving.
// Everything lives under KVROOT\data\training: "state.txt" (the run in progress, so a restart
// of the runtime finds it again) and one record per run, "run<number>.txt", a line per event.
// Result appends the run's result to its record; Report and Manage write "report.txt" and
// "index.txt" from the records. Each file is replaced whole through a temporary file.
#pragma once

extern "C" {
typedef int (*TrainingEntry)();
typedef int (*TrainingLogoutEntry)(const char* user);

int Lesson();                  // 1 when a run started; 0 when one is already going or on failure
int Manage();                  // number of recorded runs (index.txt written), -1 on failure
int Report();                  // number of runs in report.txt, -1 on failure
int Result();                  // 1 when the current (or last) run got its result line
int Login();                   // 1 when the logged-in user was recorded in the running run
int Logout(const char* user);  // user or null for the current trainee; 1 when recorded
int End();                     // 1 when a run was ended
int IsStart();                 // non-zero while a run is going
}
