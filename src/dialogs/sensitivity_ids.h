#pragma once
// Control ids of the sensitivity dialog (template 701), shared by the
// resource script and the code.
#define IDD_SENSITIVITY 701
#define IDC_SENS_APPLY 1729
#define IDC_SENS_COUNT 1784         /* hidden combo box: number of levels */
#define IDC_SENS_COUNT_BUTTON 1785  /* opens 1784 and shows its text */
#define IDC_SENS_XY_SWITCH 1042
#define IDC_SENS_RATE_FIRST 1094    /* 1094..1097: report interval codes 8, 4, 2, 1 */
#define IDC_SENS_TUNING 1043
#define IDC_SENS_SLIDER_XY 1806     /* both values of the active level (X-Y switch off) */
#define IDC_SENS_SLIDER_X 1815
#define IDC_SENS_SLIDER_Y 1816
#define IDC_SENS_EDIT_X_FIRST 1822  /* 1822..1825: X of levels 1..4 */
#define IDC_SENS_EDIT_Y_FIRST 1826  /* 1826..1829: Y of levels 1..4 */
#define IDC_SENS_EDIT_XY_FIRST 1830 /* 1830..1833: levels 1..4 with X = Y */
#define IDC_SENS_TEXT_X 1838        /* value under the thumb of 1815 */
#define IDC_SENS_TEXT_Y 1839        /* of 1816 */
#define IDC_SENS_TEXT_XY 1840       /* of 1806 */
