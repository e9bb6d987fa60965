// The part of the test programs' support that needs nothing of the system, shared with the
// browser edition's tests.
#include "model/Questionnaire.h"
#include "tests/support/TestSupport.h"

namespace vvgron::testing_support {

ReportData DefaultReportData(bool withdrawable) {
    Questionnaire questionnaire;
    if (withdrawable)
        questionnaire.Click(Execution, 1);
    return BindReportData(questionnaire.Selection(), questionnaire.Fields());
}

}  // namespace vvgron::testing_support
