// How long a test waits for what another thread, another process or an X server does before it
// gives up: what a two-core machine busy with other work beside the test still meets. A wait ends
// as soon as its condition holds, so a long bound costs nothing while all goes well.
#pragma once

constexpr int kPatientWaitMs = 60000;
