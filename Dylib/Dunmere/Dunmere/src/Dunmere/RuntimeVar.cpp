#include "Dunmere/RuntimeVar.h"

RuntimeVar& RuntimeVar::shared()
{
    static RuntimeVar instance;
    return instance;
}
