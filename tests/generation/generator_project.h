// A fresh copy of the small run project, opened as the host, with the
// generator on its root occurrence and the clock fixed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "host/isogen.h"
#include "output/pcf_output.h"

class GeneratorProject : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1766372100", 1);  // 22/12/2025 02:55:00 UTC
    dir_ = std::filesystem::temp_directory_path() /
           ("pcfgen-generation-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    CopyFixture();
  }
  void TearDown() override {
    generator_.Reset();
    session_.reset();
    pcf::ThePcfOutput().Reset();  // a name reserved by the naming alone
    pcf::ThePcfOutput().CaptureLoadTimeState();  // back to the switches of no project
    std::filesystem::remove_all(dir_);
    unsetenv("SOURCE_DATE_EPOCH");
  }

  // Replaces the project directory by a new copy of the fixture.
  void CopyFixture() {
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(PCFGEN_FIXTURES "/run/basic", dir_, std::filesystem::copy_options::recursive);
  }

  // Opens the copy as the host; its switches count as the module's load-time ones.
  void OpenProject() {
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(dir_.string(), errors);
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors.front().Render());
    pcf::ThePcfOutput().CaptureLoadTimeState();
    generator_ = Query<ORNIL3dISOGenCreate>(session_->GetModel().Root());
    ASSERT_TRUE(generator_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<filehost::Session> session_;
  ORNPtr<ORNIL3dISOGenCreate> generator_;
};
