#!/usr/bin/env bash
# Starts or stops a throw-away CUPS server on loopback for the printer tests.
#   cups-server.sh start STATE_DIR   writes a configuration, spool and state folders of its
#                                    own, starts cupsd on a free port, adds the printer
#                                    "TravelTrays" (a file device, with a driver of several
#                                    paper trays, sides, colour modes and qualities) and writes
#                                    STATE_DIR/server (host:port) and STATE_DIR/output (the
#                                    file the printer prints into)
#   cups-server.sh stop STATE_DIR    stops the server and removes its folder
# Where cupsd or lpadmin is not installed, start writes STATE_DIR/skip with the reason and
# succeeds; the tests then skip with that reason.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"
export PATH="$PATH:/usr/sbin:/sbin"

stop_server() {
  if [ -f "$state/datadir" ]; then
    local data
    data=$(cat "$state/datadir")
    if [ -f "$data/cupsd.pid" ]; then
      local pid
      pid=$(cat "$data/cupsd.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    [ -d "$data" ] && rm -rf "$data"
  fi
  rm -f "$state/datadir" "$state/server" "$state/output" "$state/skip"
}

write_driver() {
  # A PostScript printer description with four paper sources; its filter hands the PDF on
  # unchanged, so that the file device receives what the program sent.
  cat >"$1" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TRAVEL.PPD"
*Manufacturer: "Travel"
*Product: "(Travel Tray Printer)"
*ModelName: "Travel Tray Printer"
*ShortNickName: "Travel Tray Printer"
*NickName: "Travel Tray Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 travel-pass"
*DefaultResolution: 300dpi
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea A5/A5: "18 36 402 559"
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Media Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Auto
*InputSlot Auto/Automatic: "<</ManualFeed false>>setpagedevice"
*InputSlot Tray1/Tray 1: "<</MediaPosition 1>>setpagedevice"
*InputSlot Tray2/Tray 2: "<</MediaPosition 2>>setpagedevice"
*InputSlot Manual/Manual Feed: "<</ManualFeed true>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 30 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 40 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel Gray/Grayscale: ""
*ColorModel RGB/Color: ""
*CloseUI: *ColorModel
*OpenUI *cupsPrintQuality/Print Quality: PickOne
*OrderDependency: 50 AnySetup *cupsPrintQuality
*DefaultcupsPrintQuality: Normal
*cupsPrintQuality Draft/Draft: ""
*cupsPrintQuality Normal/Normal: ""
*cupsPrintQuality High/High: ""
*CloseUI: *cupsPrintQuality
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
EOF
}

case "$cmd" in
  start)
    stop_server
    cupsd=$(command -v cupsd || true)
    lpadmin=$(command -v lpadmin || true)
    if [ -z "$cupsd" ] || [ -z "$lpadmin" ]; then
      echo "the print server is not installed (cupsd from cups-daemon, lpadmin from cups-client)" >"$state/skip"
      exit 0
    fi
    data=$(mktemp -d /tmp/travel-cups.XXXXXX)
    echo "$data" >"$state/datadir"
    # The filters run as the server's user: they must reach their folder.
    chmod 755 "$data"
    mkdir -p "$data"/{conf,spool/tmp,cache,state,log,out,bin/filter}
    for d in daemon backend notifier; do ln -s "/usr/lib/cups/$d" "$data/bin/$d"; done
    printf '#!/bin/sh\n# Hands the document on as it is.\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' \
      >"$data/bin/filter/travel-pass"
    chmod 755 "$data/bin" "$data/bin/filter" "$data/bin/filter/travel-pass"
    write_driver "$data/trays.ppd"
    if [ "$(id -u)" -eq 0 ]; then
      users="SystemGroup root"
    else
      users="User $(id -un)
Group $(id -gn)
SystemGroup $(id -gn)"
    fi
    cat >"$data/conf/cups-files.conf" <<EOF
ServerRoot $data/conf
RequestRoot $data/spool
TempDir $data/spool/tmp
CacheDir $data/cache
StateDir $data/state
ServerBin $data/bin
DataDir /usr/share/cups
ErrorLog $data/log/error_log
AccessLog $data/log/access_log
PageLog $data/log/page_log
FileDevice Yes
$users
EOF
    for attempt in 1 2 3 4 5; do
      port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null \
             || echo $((20000 + RANDOM % 20000)))
      cat >"$data/conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
      setsid "$cupsd" -f -c "$data/conf/cupsd.conf" -s "$data/conf/cups-files.conf" >"$data/log/stdout" 2>&1 </dev/null &
      echo $! >"$data/cupsd.pid"
      for _ in $(seq 100); do
        if ! kill -0 "$(cat "$data/cupsd.pid")" 2>/dev/null; then break; fi
        if CUPS_SERVER=127.0.0.1:$port lpstat -r 2>/dev/null | grep -q "is running"; then
          CUPS_SERVER=127.0.0.1:$port "$lpadmin" -p TravelTrays -E -v "file://$data/out/printed.pdf" \
            -P "$data/trays.ppd" -D "Travel test printer" -L "测试室" 2>"$data/log/lpadmin" \
            || { cat "$data/log/lpadmin" >&2; exit 1; }
          echo "127.0.0.1:$port" >"$state/server"
          echo "$data/out/printed.pdf" >"$state/output"
          exit 0
        fi
        sleep 0.1
      done
      kill "$(cat "$data/cupsd.pid")" 2>/dev/null || true
    done
    cat "$data/log/stdout" "$data/log/error_log" >&2 2>/dev/null || true
    exit 1
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
