#pragma once
// A document with a preferences object of known values (no registry is read or written) and a
// message-box hook that records every box.

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class DocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", (mFolder + "/registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mUndoLevels = 50;
        prefs->mUndoSize = 20480000;
        prefs->mDecimalDigits = 3;
        prefs->mMetricDefaults = 1;
        mPreviousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        qvx::SetMessageBoxHook(mPreviousHook);
        prefs.reset();
    }

    // A document with one layer, made after the preferences are set.
    std::unique_ptr<CDocInfo> NewDoc()
    {
        auto doc = std::make_unique<CDocInfo>();
        auto* layer = new WZLayer(doc.get());
        layer->mName = "Base";
        doc->AddLayer(nullptr, layer, true);
        doc->SetCurrentLayer(layer);
        return doc;
    }

    WZPoint* NewPoint(CDocInfo& doc, double tag)
    {
        auto* p = new WZPoint(&doc);
        p->mStart = WZVector3(tag, 0.0, 0.0);
        p->mEnd = p->mStart;
        doc.AssignObjectNumber(p, TRUE, nullptr);
        return p;
    }

    std::unique_ptr<CWZPreferences> prefs;
    std::vector<std::string> boxes;
    qvx::test::TempFolder mTemp{"qvx-doc-"};
    const std::string mFolder = mTemp.Path().string();
    qvx::MessageBoxHook mPreviousHook;
};
