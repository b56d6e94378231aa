/*
 * Answers the batch calls without doing anything: no run ever starts.
 */
#include "app/runs_win.h"

void OnBatchFiles(HWND) {}
void RunBatch(HWND) {}
bool BatchRunning() { return false; }
