#pragma once
// Control ids of the power dialog (template 709), shared by the resource
// script and the code.
#define IDD_POWER 709
#define IDC_POWER_APPLY 1729
#define IDC_POWER_DELAY 1021
#define IDC_POWER_LEVEL 1022
#define IDC_POWER_BATTERY 1746
