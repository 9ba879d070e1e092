/*
 * Sends a button's click through Dispatch, and reads the properties a button adds before leaving
 * the rest to TControl.
 */
#include "button.h"

#include "dispatch.h"
#include "property_value.h"

void TButton::Click() { Dispatch(OnClick, this); }

void TButton::ReadProperty(const PropertyValue& value) {
    if (value.Name() == "Caption") SetCaption(value.String());
    else if (value.Name() == "TabOrder") SetTabOrder(value.Integer(0, 32767));
    else if (value.Name() == "OnClick") OnClick = value.Handler();
    else TControl::ReadProperty(value);
}
