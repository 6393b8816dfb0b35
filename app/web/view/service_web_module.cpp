// The web view module's entry: the one symbol the program looks up in it.
#include "app/web/view/service_web_view.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const NServiceViewModule* mh_service_view_module()
{
    return LinkedServiceViewModule();
}
