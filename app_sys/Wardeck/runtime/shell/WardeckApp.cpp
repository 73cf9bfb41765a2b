#include "shell/WardeckApp.h"

CWardeckApp theApp;

BEGIN_MESSAGE_MAP(CWardeckApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CWardeckApp::CWardeckApp() = default;

void CWardeckApp::SetArguments(int count, char** arguments) {
  argumentCount_ = count;
  arguments_ = arguments;
}

BOOL CWardeckApp::InitInstance() { return FALSE; }
int CWardeckApp::ExitInstance() { return CWinApp::ExitInstance(); }
void CWardeckApp::ReadPluginList() { plugins_.clear(); }
void CWardeckApp::OnAppAbout() {}
int CWardeckApp::TakeArguments() { return 0; }
void CWardeckApp::LoadStartupPlugins() {}

void ShowSplashText(const char*) {}
