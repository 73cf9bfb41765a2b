// Template and controls of the sample plug-in's own page.
#pragma once

#define IDD_SAMPLE_PLUG_PAGE 7100
#define IDC_SAMPLE_PLUG_CAPTION 7101
