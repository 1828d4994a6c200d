// Control ids of the main window (dialog 741) and the numbers of its menu
// 804, shared by app.rc and the window's code. Other programs post the "Show"
// and "Exit" commands by number, so these never change.
#ifndef PELMO_RESOURCES_MAIN_WINDOW_IDS_H
#define PELMO_RESOURCES_MAIN_WINDOW_IDS_H

#define IDD_MAIN_WINDOW 741
#define IDM_NOTIFY_MENU 804

#define IDM_SHOW 32774  // also posted by a second start of the program
#define IDM_EXIT 57665

#define IDC_PAGE_HINT 998       // page 0: what its two buttons do
#define IDC_PAGE_TEXT 999       // pages 0 and 1: the message shown
#define IDC_CLOSE 1001          // hide
#define IDC_PAGE_OK 1005        // pages 0 and 1: hide
#define IDC_RESET 1006
#define IDC_WEB_PAGE 1007
#define IDC_HELP_GUIDE 1008
#define IDC_SENSITIVITY 1009
#define IDC_LINK_PROGRAM 1010
#define IDC_MACRO_EDITOR 1011
#define IDC_LIGHTING 1012
#define IDC_APPLY 1013
#define IDC_CANCEL 1014         // hide
#define IDC_OK 1015             // Apply, then hide
#define IDC_PAGE_EXIT 1020      // page 0: end the program
#define IDC_BUTTON_SLOT_0 1047  // 1047..1055: button slots 0..8
#define IDC_BUTTON_SLOT_1 1048
#define IDC_BUTTON_SLOT_2 1049
#define IDC_BUTTON_SLOT_3 1050
#define IDC_BUTTON_SLOT_4 1051
#define IDC_BUTTON_SLOT_5 1052
#define IDC_BUTTON_SLOT_6 1053
#define IDC_BUTTON_SLOT_7 1054
#define IDC_BUTTON_SLOT_8 1055
#define IDC_PROFILE_NAME 1098
#define IDC_NEW_PROFILE 1115
#define IDC_DELETE_PROFILE 1116
#define IDC_DUPLICATE_PROFILE 1117
#define IDC_EXPORT_PROFILE 1118
#define IDC_LIGHT_NORMAL 1119
#define IDC_LIGHT_BATTLE 1120
#define IDC_PROFILE_0 1130      // 1130..1134: profiles 0..4
#define IDC_PROFILE_1 1131
#define IDC_PROFILE_2 1132
#define IDC_PROFILE_3 1133
#define IDC_PROFILE_4 1134
#define IDC_SPOT_0 1740         // 1740..1745: hover spots over the mouse drawing
#define IDC_SPOT_1 1741
#define IDC_SPOT_2 1742
#define IDC_SPOT_3 1743
#define IDC_SPOT_4 1744
#define IDC_SPOT_9 1745
#define IDC_BATTERY 1746
#define IDC_FILE_DROP 1786      // opens the list 1814
#define IDC_IMPORT_PROFILE 1787
#define IDC_FILE_LIST 1814
#define IDC_LINK_SWITCH 1817
#define IDC_LINKED_PROGRAM 1850  // the linked program's name, under 1010

#endif
