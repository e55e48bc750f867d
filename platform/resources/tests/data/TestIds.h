// Ids shared by the test resource scripts and the tests.
#pragma once

#define IDS_HELLO 1
#define IDS_EMPTY_SLOT 2
#define IDS_SOCKETS 104
#define IDS_ABOUT 57359
#define IDS_NOTICE 57361
#define IDD_PANEL 102
#define IDD_ABOUT 103
#define IDC_VERSION 1045
#define IDC_NOTICE 1042
#define IDR_APP 128
#define IDM_TRAY 134
#define IDM_TRAY_EX 135
#define IDM_ABOUT 32771
#define IDM_EXIT 32772
#define IDP_LOGO 145
