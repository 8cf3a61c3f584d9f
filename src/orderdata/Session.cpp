#include "orderdata/Session.h"

#include "optimiser/Cut_Best.h"

namespace vetrix {

TSession::TSession() = default;
TSession::~TSession() = default;

}  // namespace vetrix
