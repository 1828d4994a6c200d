// Control ids of the device-selection dialog 742, shared by app.rc and
// app/device_selection_dlg_win32.cpp.
#ifndef PELMO_RESOURCES_DEVICE_SELECTION_IDS_H
#define PELMO_RESOURCES_DEVICE_SELECTION_IDS_H

#define IDD_DEVICE_SELECTION 742
#define IDC_DEVICE_LIST 1000

#endif
