// A reminder made as the doctor makes one, for the roads that need one stored.
#pragma once

#include "RoadHarness.h"

#include "Domain/Patient.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace mivra::test {

// Opens the patient's record from the sidebar and the new reminder sheet from the record's
// header, types the reason and presses Create. False (the test has failed) when the record or
// the sheet never shows.
inline bool createReminder(Road &road, const Patient &patient, const QString &reason)
{
    if (!road.openRecordOf(patient.name) || !road.clickText(Road::text("PatientHeader", "Reminder")))
        return false;
    QQuickItem *reasonField = road.waitForItem(QStringLiteral("reminderReason"));
    if (!reasonField) {
        ADD_FAILURE() << "the new reminder sheet never opened";
        return false;
    }
    road.click(reasonField);
    road.type(reason);
    road.click(road.waitForItem(QStringLiteral("createButton")));
    return true;
}

} // namespace mivra::test
