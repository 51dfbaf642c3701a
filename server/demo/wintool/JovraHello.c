/* The demo's Windows tool: notes each start in ran.log beside itself and says that it runs. */
#include <stdio.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevious, PWSTR pszCommandLine, int nShow) {
    (void)hInstance;
    (void)hPrevious;
    (void)pszCommandLine;
    (void)nShow;
    FILE* pLog = fopen("ran.log", "ab");
    if (pLog) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        fprintf(pLog, "%04d-%02d-%02d %02d:%02d:%02d\n", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
        fclose(pLog);
    }
    MessageBoxW(NULL, L"这个 Windows 工具由 Wine 运行，Jovra 游戏桌面不用任何设置就能启动它。",
                L"Windows 工具", MB_OK | MB_ICONINFORMATION);
    return 0;
}
