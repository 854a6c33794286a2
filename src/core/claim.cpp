#include "core/claim.hpp"

namespace velmora {

ClaimStep ClaimSteps::After(ClaimTry result, std::chrono::milliseconds elapsed) {
    switch (result) {
    case ClaimTry::Held:
        return ClaimStep::Run;
    case ClaimTry::Taken:
        return ClaimStep::End;
    case ClaimTry::Unanswered:
        return ClaimStep::NoAnswer;
    case ClaimTry::NoOne:
        // Counted from the first call that found no one, whatever came between.
        if (!m_noOneSince)
            m_noOneSince = elapsed;
        if (elapsed - *m_noOneSince >= NoOneBound)
            return ClaimStep::TakesNoCalls;
        break;
    case ClaimTry::Busy:
        break;
    }
    return elapsed >= HandOverBound ? ClaimStep::NoAnswer : ClaimStep::TryAgain;
}

} // namespace velmora
