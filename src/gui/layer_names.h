#pragma once
// The windows live in kw::gui::<subsystem>, the logic in kw::<subsystem>. A window sees the logic
// of its own subsystem by plain names; a name declared in the window's own namespace wins over the
// logic's, and everything else is named with its namespace. Every subsystem is listed here once.
namespace kw::session {}
namespace kw::common {}
namespace kw::reports {}
namespace kw::analysis {}
namespace kw::customertypes {}
namespace kw::casesetup {}
namespace kw::reference {}
namespace kw::metered {}
namespace kw::inspection {}
namespace kw::enduses {}
namespace kw::estimation {}

namespace kw::gui::session {
using namespace kw::session;
}
namespace kw::gui::common {
using namespace kw::common;
}
namespace kw::gui::reports {
using namespace kw::reports;
}
namespace kw::gui::analysis {
using namespace kw::analysis;
}
namespace kw::gui::customertypes {
using namespace kw::customertypes;
}
namespace kw::gui::casesetup {
using namespace kw::casesetup;
}
namespace kw::gui::reference {
using namespace kw::reference;
}
namespace kw::gui::metered {
using namespace kw::metered;
}
namespace kw::gui::inspection {
using namespace kw::inspection;
}
namespace kw::gui::enduses {
using namespace kw::enduses;
}
namespace kw::gui::estimation {
using namespace kw::estimation;
}
