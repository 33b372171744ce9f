# Reads the JSON reports of the benchmark executables and writes one
# tab-separated line per measurement:
#   run  <family>  <list length>  <time in ns>  <allocations or ->  <stack bytes or ->
#   fit  <family>  <declared complexity: 1, N or N^2>  <coefficient in ns>  <RMS>
# The reports are Google Benchmark's own JSON, one key per line. The time is
# the CPU time of a call, or for benchmarks that time each call themselves
# (manual time, named .../manual_time) that time.

function unquote(text) {
  sub(/,$/, "", text)
  gsub(/^"|"$/, "", text)
  return text
}

function nanoseconds(value, unit) {
  if (unit == "us") return value * 1e3
  if (unit == "ms") return value * 1e6
  if (unit == "s") return value * 1e9
  return value
}

# The family's name without the benchmark library's suffixes; sets manual.
function familyOf(name) {
  manual = name ~ /\/manual_time/
  gsub(/\/manual_time/, "", name)
  gsub(/\/[a-z_]+:[^\/]*/, "", name)
  return name
}

function emit(    family, n, complexity) {
  if (field["name"] == "") return
  if (field["run_type"] == "iteration") {
    family = familyOf(field["name"])
    n = family
    sub(/\/[0-9]+$/, "", family)
    sub(/^.*\//, "", n)
    printf "run\t%s\t%s\t%.6g\t%s\t%s\n", family, n, nanoseconds(field[manual ? "real_time" : "cpu_time"], field["time_unit"]),
      ("allocations" in field) ? field["allocations"] : "-",
      ("stack_bytes" in field) ? field["stack_bytes"] : "-"
  } else if (field["aggregate_name"] == "BigO") {
    complexity = field["big_o"]
    family = familyOf(field["run_name"])
    gsub(/[()]/, "", complexity)
    printf "fit\t%s\t%s\t%.6g", family, complexity, nanoseconds(field[manual ? "real_coefficient" : "cpu_coefficient"], field["time_unit"])
  } else if (field["aggregate_name"] == "RMS") {
    printf "\t%s\n", field["rms"]
  }
}

/^ *"[^"]+": / {
  key = $0
  sub(/^ *"/, "", key)
  sub(/".*$/, "", key)
  value = $0
  sub(/^ *"[^"]+": */, "", value)
  field[key] = unquote(value)
  next
}

/^ *}/ {
  emit()
  split("", field)
}
