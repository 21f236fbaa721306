#pragma once
// Numbers written the C way (a point before the decimals) by the printf
// family on the calling thread while a TNombresC lives, whatever the process
// locale says: for file formats that want a point in every language. The
// other threads keep their locale, and the calling thread gets its own back
// at the end, whichever way the scope is left.
#include <locale.h>

class TNombresC {
public:
    TNombresC();
    ~TNombresC();
    TNombresC(const TNombresC&) = delete;
    TNombresC& operator=(const TNombresC&) = delete;

    // False when the locale could not be made (memory short): nothing was
    // changed then.
    bool pret() const { return nombres_ != locale_t(nullptr); }

private:
    locale_t nombres_ = locale_t(nullptr);
    locale_t precedente_ = locale_t(nullptr);
};
