#!/usr/bin/env bash
# The installer, built from the installation as the "installer" target builds
# it: the staged program files (the "files" component), the program with its
# payload appended ($work/download/ondo-setup). The build's installation in
# $work/prefix is the default installation. Cases, headless (the questions
# answered by their defaults or by ONDO_INSTALL_ANSWERS):
#   - a truncated installer: no payload entry found, "Error loading graphics
#     DLL. Please re-download.", status 70, nothing installed;
#   - its first entry's back-pointer damaged: the graphics module is found,
#     "This exe appears to be incomplete.  Please download again.", status 70;
#   - the other edition installed ("ExeLoc"): the install note, nothing
#     installed;
#   - an installed "Ver" of 9999: the downgrade question, answered No, ends
#     without install;
#   - the upgrade in place: the program folder equals the one "cmake
#     --install" wrote (bytes and modes, the program without payload), the
#     machine registry holds the same entry, the installer ends with status
#     66 (code 4) and the started program publishes its window and ends
#     within 10 s when closed; "installer.log" ends "Done installing...";
#   - run-after-install off: status 66, nothing started;
#   - a fresh install into the answered folder; without an answer, Cancel:
#     "Installation Cancelled!", status 68;
#   - a fresh install with the Notes client present, "Restart Now": status
#     64, one restart requested, nothing started (waits for the Notes layer).
#
# Usage: installer_installed_test.sh <build folder>
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup installer "$1"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

cmake --install "$build" --prefix "$work/stage" --component files >/dev/null || { echo "FAIL: stage"; exit 1; }
mkdir -p "$work/download"
setup=$work/download/ondo-setup
cmake -DSTAGE="$work/stage/lib/ondo" -DWORK="$work/installer-work" -DOUTPUT="$setup" \
  -DAPPEND_TOOL="$build/tools/ondo-append-payload" -DREGISTER_TOOL="$build/tools/ondo-register-install" \
  -P "$source_dir/cmake/OndoInstaller.cmake" >/dev/null || { echo "FAIL: no installer"; exit 1; }
image_size=$(stat -c %s "$work/stage/lib/ondo/ondo")
rm -rf "$work/stage"
cp -a "$program" "$work/kept"
machine=$work/prefix/etc/ondo/machine.reg
cp "$machine" "$work/kept-machine.reg"
installer_log="$data/installer.log"

# run_setup <installer> [answers]: the installer run from the download
# folder; its status in $status.
run_setup() {
  (cd "$work/download" && ONDO_INSTALL_ANSWERS=${2:-} timeout 120 "$1" >>"$work/setup.out" 2>&1)
  status=$?
}
# modes <folder>: every file's mode and path.
modes() { (cd "$1" && find . -type f -printf '%m %p\n' | sort); }
unchanged() { diff -rq "$work/kept" "$program" >/dev/null && [ "$(modes "$work/kept")" = "$(modes "$program")" ]; }
logged() { grep -qF "$1" "$events" 2>/dev/null; }
installed_program_running() { pgrep -f "^$program/ondo\$" >/dev/null; }
# registration <machine.reg>: the uninstall entries and the product values
# the registration writes (the program adds values of its own, its log id).
registration() {
  grep -E '^\[|^"(DisplayName|DisplayIcon|UninstallString|ExeLoc|Ver|FilterPath)"=' "$1"
}
log_lines() { [ -f "$installer_log" ] && grep -c . "$installer_log" || echo 0; }

# A truncated download: no entry ends at the file end.
head -c $(($(stat -c %s "$setup") - 1000)) "$setup" >"$work/download/truncated-setup"
chmod 755 "$work/download/truncated-setup"
run_setup "$work/download/truncated-setup"
check truncated-status [ "$status" = 70 ]
check truncated-message logged "Error loading graphics DLL. Please re-download."
check truncated-nothing-installed unchanged
check truncated-no-install-log [ ! -e "$installer_log" ]
check truncated-registry-unchanged cmp -s "$work/kept-machine.reg" "$machine"

# The completeness marker's back-pointer damaged: the entries written after
# it (the graphics module among them) are still found.
cp "$setup" "$work/download/damaged-setup"
marker_entry=$((24 + 19 + 31))
printf '\xff\xff\xff\xff' | dd of="$work/download/damaged-setup" bs=1 seek=$((image_size + marker_entry)) conv=notrunc \
  status=none
run_setup "$work/download/damaged-setup"
check damaged-status [ "$status" = 70 ]
check damaged-message logged "This exe appears to be incomplete.  Please download again."
check damaged-nothing-installed unchanged
# The start-up's log id is the only value it may add there.
check damaged-registration-unchanged diff <(registration "$work/kept-machine.reg") <(registration "$machine")
check damaged-no-data-files [ -z "$(find "$data" -type f 2>/dev/null)" ]
rm -f "$work/download/truncated-setup" "$work/download/damaged-setup"

# The other edition installed.
machine_reg_write '\Software\Tellan Desktop Search' ExeLoc /opt/tellan/ondo
run_setup "$setup"
check other-edition-note logged "We've noticed that Tellan Desktop Search is currently installed."
check other-edition-nothing-installed unchanged
check other-edition-not-started [ "$(log_lines)" = 0 ]
cp "$work/kept-machine.reg" "$machine"

# A newer version installed: the downgrade question, No.
machine_reg_write '\Software\Ondo Desktop Search' Ver 9999
run_setup "$setup" "downgrade=no"
check downgrade-question logged "You already have a newer version of Ondo, do you really want to overwrite it"
check downgrade-declined [ "$(log_lines)" = 0 ]
check downgrade-nothing-installed unchanged
cp "$work/kept-machine.reg" "$machine"

# The upgrade in place.
run_setup "$setup"
check upgrade-status [ "$status" = 66 ]
check upgrade-files-equal diff -r "$work/kept" "$program"
check upgrade-modes-equal [ "$(modes "$work/kept")" = "$(modes "$program")" ]
check upgrade-program-without-payload [ "$(stat -c %s "$program/ondo")" = "$image_size" ]
check upgrade-same-registry-entry diff <(registration "$work/kept-machine.reg") <(registration "$machine")
check upgrade-log-done [ "$(tail -n 1 "$installer_log" | tr -d '\r')" = "Done installing..." ]
if wait_for 60 window_published; then
  pass upgrade-started
  shot upgrade-started 1000
  started=$(pgrep -f "^$program/ondo\$" | head -1)
  post 16  # WM_CLOSE
  if wait_for 10 ended_pid "$started"; then pass upgrade-started-ends; else
    fail upgrade-started-ends "the started program did not end within 10 s"
    kill -9 "$started" 2>/dev/null
  fi
else
  fail upgrade-started "the installed program published no window"
fi
wait_for 30 tray_gone || for p in $(pgrep -f "^$program/ondo-systray"); do kill -9 "$p"; done

# Run-after-install off.
sed -i 's/"OndoMainWindowHandle"="[0-9]*"/"OndoMainWindowHandle"="0"/' "$userreg"
run_setup "$setup" "runafter=off"
check no-run-status [ "$status" = 66 ]
sleep 3
check no-run-nothing-started bash -c "! pgrep -f '^$program/ondo\$' >/dev/null"
check no-run-files-equal unchanged

# A fresh install: the answered folder, or Cancel without an answer.
export ONDO_DEFAULT_PREFIX=$work/fresh
run_setup "$setup"
check fresh-cancel-status [ "$status" = 68 ]
check fresh-cancel-message logged "Installation Cancelled!"
check fresh-cancel-nothing [ ! -e "$work/fresh/lib/ondo/ondo" ]
run_setup "$setup" "folder=$work/fresh/lib/ondo;runafter=off"
check fresh-status [ "$status" = 66 ]
check fresh-files diff -rq -x install.log "$work/kept" "$work/fresh/lib/ondo"
check fresh-modes [ "$(modes "$work/kept")" = "$(modes "$work/fresh/lib/ondo")" ]
check fresh-registry grep -qF "\"ExeLoc\"=\"$work/fresh/lib/ondo/ondo\"" "$work/fresh/etc/ondo/machine.reg"
check fresh-link [ "$(readlink "$work/fresh/bin/ondo")" = ../lib/ondo/ondo ]

# Fresh install with the Notes client present: the restart prompt.
# Making the Notes client present belongs to the Notes layer: the case runs
# once that layer's build sets ONDO_TEST_NOTES_LAYER for it.
if [ -n "${ONDO_TEST_NOTES_LAYER:-}" ]; then
  rm -rf "$work/fresh"
  printf '#!/bin/sh\necho reboot >>"%s"\n' "$work/reboots" >"$work/reboot.sh"
  chmod +x "$work/reboot.sh"
  ONDO_REBOOT_TOOL=$work/reboot.sh run_setup "$setup" "folder=$work/fresh/lib/ondo;restart=now"
  check notes-restart-status [ "$status" = 64 ]
  check notes-one-reboot [ "$(wc -l <"$work/reboots" 2>/dev/null)" = 1 ]
  sleep 3
  check notes-nothing-started bash -c "! pgrep -f '^$work/fresh/lib/ondo/ondo\$' >/dev/null"
else
  echo "SKIPPED: fresh install with the Notes client present, Restart Now: status 64, one line in reboots, nothing" \
    "started (waits for the Notes layer, which is not in this build)"
fi
installed_finish
