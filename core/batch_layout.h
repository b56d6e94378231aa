// The compact batch layout of the main window: help button and status line moved up, and
// the outer window size, at 96 DPI.
#pragma once

constexpr int kBatchHelpX = 4;
constexpr int kBatchHelpY = 32;
constexpr int kBatchStatusX = 25;
constexpr int kBatchStatusY = 32;
constexpr int kBatchWindowWidth = 404;
constexpr int kBatchWindowHeight = 86;
