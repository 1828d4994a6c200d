// Control ids of dialog 743 (the button assignment dialog and the skinned
// message box), shared by its template (skin_dlg.rc) and CSkinDlg.
#ifndef PELMO_BUTTONS_SKIN_DLG_IDS_H
#define PELMO_BUTTONS_SKIN_DLG_IDS_H

#define IDD_SKIN_DLG 743

#define IDC_SKIN_OK 1
#define IDC_SKIN_CANCEL 2
#define IDC_SKIN_APPLY 1729
#define IDC_SKIN_TEXT1 999
#define IDC_SKIN_TEXT2 998
#define IDC_SKIN_CATEGORY 1785       /* button over the category list */
#define IDC_SKIN_CATEGORY_LIST 1784
#define IDC_SKIN_FUNCTION 1808       /* button over the page's list */
#define IDC_SKIN_FUNCTION_LIST 1807
#define IDC_SKIN_MACRO 1810          /* button over the macro file list */
#define IDC_SKIN_MACRO_LIST 1811
#define IDC_SKIN_MOUSE_SIDE 1084
#define IDC_SKIN_KEY_SIDE 1085       /* also the X-Y switch */
#define IDC_SKIN_KEY_HELD 1818
#define IDC_SKIN_KEY_PRESSED 1819
#define IDC_SKIN_PAGE_BUTTON 1820    /* levels editor or program chooser */
#define IDC_SKIN_COUNT 1837
#define IDC_SKIN_SLIDER_X 1815
#define IDC_SKIN_SLIDER_Y 1816
#define IDC_SKIN_SLIDER_XY 1806
#define IDC_SKIN_VALUE_X 1838
#define IDC_SKIN_VALUE_Y 1839
#define IDC_SKIN_VALUE_XY 1840
#define IDC_SKIN_LEVEL_X 1822        /* 1822..1825 */
#define IDC_SKIN_LEVEL_Y 1826        /* 1826..1829 */
#define IDC_SKIN_LEVEL_XY 1830       /* 1830..1833 */

#endif
