#pragma once
// Control ids of the lighting dialog (template 700), shared by the resource
// script and the code.
#define IDD_LIGHTING 700
#define IDC_LIGHT_APPLY 1729
#define IDC_LIGHT_ZONE0 1736
#define IDC_LIGHT_ZONE1 1737
#define IDC_LIGHT_ZONE0_ALT 1732    /* the same commands as 1736 and 1737 */
#define IDC_LIGHT_ZONE1_ALT 1733
#define IDC_LIGHT_HUE 1821
