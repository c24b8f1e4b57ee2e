/*
 * Throws the range error that the form's KeyFor raises for an empty slot.
 */
#include "form/controls.h"

#include "exceptions/exceptions.h"

void ThrowNoSuchKey() {
    throw ERangeError(u"Range check error");
}
