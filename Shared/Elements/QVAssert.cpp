/*
 * Sends a failed condition to a log channel built on first use; a null expression is logged as
 * empty text.
 */
#include "Shared/Elements/QVAssert.h"

#include "Shared/Elements/Logging.h"

namespace {

Quorvel::Logging& assertLog()
{
    static Quorvel::Logging log("com.quorvel.korvane.assert", nullptr, Quorvel::Logging::Error);
    return log;
}

} // namespace

void QV_assert_failed(const char* expression, const char* file, unsigned line)
{
    assertLog().error("%s (%s:%u)", expression ? expression : "", Quorvel::sourceFileBaseName(file),
                      line);
}
