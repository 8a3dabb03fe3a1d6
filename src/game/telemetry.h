// One line of game state per frame for the end-to-end tests.
#pragma once

// With THUNDERHAUL_TELEMETRY set, one line of game state per frame (end-to-end tests).
void WriteTelemetry();
