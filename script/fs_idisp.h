// Late-bound automation members: the steps of an access path that follow an automation
// object are called by name at run time.
#pragma once

class TObject;

bool fsIsAutomationObject(TObject* Object);
