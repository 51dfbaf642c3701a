/*
 * Maps a page to its button's id: page 3 gives 1038.
 */
#include "desk/shell/MainTabs.h"

#include "desk/shell/MainControls.h"

int HighlightedPageButton(int nPage) {
    const int nButtons = IDC_PAGE_7 - IDC_PAGE_1 + 1;
    return nPage >= 2 && nPage <= nButtons ? IDC_PAGE_1 + nPage - 1 : IDC_PAGE_1;
}
