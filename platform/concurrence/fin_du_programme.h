#pragma once
// The end of the program, the one rule for every thread it leaves behind:
// the calls run in the background (appel_en_fond.h) and the readers of the
// pool (pool_lecture.h) may be blocked in the kernel on a volume that does
// not answer, and the program's end must neither wait for them nor tear
// down under them what they use.

// Ends the program with `code`. When a call is still under way, or a reader
// of the pool (pool_lecture.h) has a task running or waiting, the process
// ends at once (its standard streams flushed), without the destructors of static objects nor the
// handlers registered with atexit: none of them may wait for a thread blocked in the kernel, nor be
// torn down under it. Otherwise it returns `code`, for main to return.
int fin_du_programme(int code);
