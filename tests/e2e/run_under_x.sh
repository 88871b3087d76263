#!/usr/bin/env bash
# Runs a test program inside a private Xvfb session: run_under_x.sh PROGRAM [ARGS...]
source "$(dirname "$0")/lib.sh"
start_session
"$@"
