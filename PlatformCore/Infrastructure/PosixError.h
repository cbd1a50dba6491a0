#pragma once

#include "Domain/TracedError.h"

namespace mivra {

// A C library failure by its errno value: "POSIXError 2 (No such file or directory)".
class PosixError : public TracedError
{
public:
    explicit PosixError(int code, std::exception_ptr underlying = {});

    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace mivra
